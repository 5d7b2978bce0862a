// The application icons in the sizes the desktop's icon theme is given.
#pragma once

#include <span>

#include "platform/desktop_entry.h"

namespace package {

std::span<const platform::IconFile> desktop_icons();

}  // namespace package
