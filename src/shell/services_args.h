// The argument helpers under their earlier name; see shell/command_args.h.
#pragma once

#include "shell/command_args.h"
