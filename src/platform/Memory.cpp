/*
 * Advises the kernel, where MADV_HUGEPAGE exists, to use huge pages for the 2 MB-aligned middle of
 * a block; otherwise it does nothing.
 */
#include "platform/Memory.h"

#include <cstdint>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mendora {

void PreferHugePages(const void* data, qsizetype bytes)
{
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    if (!data || bytes < qsizetype(kHuge))
        return;
    // Begin rounds up and end rounds down: 3 MB at 1 MB gives 2 MB to 4 MB.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + std::uintptr_t(bytes)) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);   // advice only: a refusal changes nothing
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

} // namespace mendora
