# Cross toolchain for 64-bit ARM Linux with Debian's multiarch libraries
# (crossbuild-essential-arm64 and the :arm64 -dev packages; scripts/cross-arm64.sh installs them).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NB_CROSS_TRIPLE aarch64-linux-gnu)
if(NB_CROSS_CLANG)
  set(CMAKE_C_COMPILER clang)
  set(CMAKE_CXX_COMPILER clang++)
  set(CMAKE_C_COMPILER_TARGET ${NB_CROSS_TRIPLE})
  set(CMAKE_CXX_COMPILER_TARGET ${NB_CROSS_TRIPLE})
else()
  set(CMAKE_C_COMPILER ${NB_CROSS_TRIPLE}-gcc)
  set(CMAKE_CXX_COMPILER ${NB_CROSS_TRIPLE}-g++)
endif()
# Multiarch: the target's libraries and CMake/pkg-config files live beside the host's, under the
# triple's folder; headers under /usr/include are shared (architecture-specific ones under the triple).
set(CMAKE_LIBRARY_ARCHITECTURE ${NB_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH /usr/${NB_CROSS_TRIPLE} /usr/lib/${NB_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_PREFIX_PATH /usr/lib/${NB_CROSS_TRIPLE}/cmake)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${NB_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
# x86-64 has no fused multiply-add in its baseline, so gcc never fuses there; on aarch64 it fuses
# by default and the float results drift apart. Unfused here keeps the two builds' game math alike.
set(CMAKE_C_FLAGS_INIT "-ffp-contract=off")
set(CMAKE_CXX_FLAGS_INIT "-ffp-contract=off")
