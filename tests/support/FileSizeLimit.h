#pragma once
// While it lives, the process may write no file past `bytes`: the system refuses the write with its
// own error (EFBIG), as a full disk refuses one, through whatever library makes the write.
#include <csignal>
#include <sys/resource.h>

namespace mendora::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_set = ::getrlimit(RLIMIT_FSIZE, &m_before) == 0;
        m_previous = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = m_before;
        small.rlim_cur = bytes;
        m_set = m_set && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_before);
        ::signal(SIGXFSZ, m_previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // Whether the limit is in force.
    bool set() const { return m_set; }

private:
    struct rlimit m_before {};
    void (*m_previous)(int) = SIG_DFL;
    bool m_set = false;
};

} // namespace mendora::test
