// The GL driver (Mesa) keeps process-lifetime allocations that the leak checker would
// report on exit; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX\nleak:libEGL\nleak:libgallium\nleak:dri\nleak:libLLVM\nleak:libglapi\nleak:llvmpipe\n"
           "leak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libfontconfig\n";
}
