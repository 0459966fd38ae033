# 32-bit ARM, compiled in ARM state: in Thumb-2 state the frame pointer (r7)
# does not point at a fixed record.  Hard float (armhf) and soft float
# (armel, the EABI with no floating-point registers) keep the same record.
# The cross compilers' libbacktrace calls the system C library's large-file
# names (fcntl64), which musl does not have.  valgrind has no tool for the
# ARM processors that armel serves.
set(SOMMA_FRAME_OPTIONS -marm)
somma_platform(armhf GNU arm-linux-gnueabihf MUSL arm-linux-musleabihf BACKTRACE SOURCE RPM armv7hl
  RUNNER qemu-arm VALGRIND)
somma_platform(armel GNU arm-linux-gnueabi MUSL arm-linux-musleabi BACKTRACE SOURCE RPM armv5tel
  RUNNER qemu-arm)
# The compilers' macros that name it, which no file outside arch/ tests.
set(SOMMA_PROCESSOR_MACROS __arm__ __thumb__ __thumb2__ _M_ARM __ARM_ARCH __ARM_EABI__ __ARM_PCS_VFP)
