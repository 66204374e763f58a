// Declares the three paths' tables of one kernel family and picks the active one:
// LF_KERNEL_TABLES(Type, name) declares plain::name, avx2::name and avx512::name (the last two
// only where the build compiles the wide paths) in the current namespace, and
// LF_ACTIVE_KERNELS(name) is the active path's table.
#pragma once

#include "platform/CpuPath.h"

#if defined(LUMAFORGE_WIDE_PATHS)
#define LF_KERNEL_TABLES(Type, name) \
    namespace plain {                \
    extern const Type name;          \
    }                                \
    namespace avx2 {                 \
    extern const Type name;          \
    }                                \
    namespace avx512 {               \
    extern const Type name;          \
    }
#define LF_ACTIVE_KERNELS(name) ::lf::PickKernels(plain::name, &avx2::name, &avx512::name)
#else
#define LF_KERNEL_TABLES(Type, name) \
    namespace plain {                \
    extern const Type name;          \
    }
#define LF_ACTIVE_KERNELS(name) \
    ::lf::PickKernels(plain::name, decltype(&plain::name){}, decltype(&plain::name){})
#endif
