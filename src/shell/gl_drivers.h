#pragma once

namespace shell {

// Keeps the EGL drivers out of this process (see gl_drivers.cpp). Changes the environment for a
// moment, so it belongs with prepare_process_environment, before any thread starts.
void keep_egl_drivers_out_of_this_process();

}  // namespace shell
