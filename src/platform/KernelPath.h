// Included last by a kernel source that the build compiles once per instruction-set path: it
// names the path's namespace and turns on the path's instructions for every function defined
// after it. Functions of the headers included before stay plain, so the copies the linker keeps
// of them run on any processor.
#if defined(LF_KERNEL_PATH_AVX512)
#define LF_KERNEL_NS avx512
#pragma GCC target( \
    "avx2,bmi,bmi2,fma,lzcnt,popcnt,f16c,movbe,avx512f,avx512bw,avx512cd,avx512dq,avx512vl,avx512vbmi")
#elif defined(LF_KERNEL_PATH_AVX2)
#define LF_KERNEL_NS avx2
#pragma GCC target("avx2,bmi,bmi2,fma,lzcnt,popcnt,f16c,movbe")
#else
#define LF_KERNEL_NS plain
#endif
