// Runs a fuzz target's entry point once over each input given: a file, or every file of a folder
// in name order. It stands in for libFuzzer where the target is built with another compiler, so
// that the seeds run as tests; arguments starting with '-' are libFuzzer's options and are
// skipped, so that one command line serves both builds. A crash or sanitizer report stops it on
// the input named last; a path that cannot be read, or no input at all, is a failure too.
//
// Each input of a folder has its expected outcome beside it, in `<input>.outcome`: what the target
// told of it (see FuzzOutcome.h). An outcome that differs, or is missing, fails the run; with
// --write-outcomes (a replay option, not libFuzzer's) the outcomes are written instead, to review
// and commit.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string told;   // what the target told of the input at hand

} // namespace

extern "C" void MendoraFuzzOutcome(const char* text, unsigned long size) { told.assign(text, size); }

namespace {

namespace fs = std::filesystem;

constexpr const char* kOutcome = ".outcome";

bool IsOutcome(const fs::path& path) { return path.extension() == kOutcome; }

// Compares what the target told with the outcome beside the input, or writes it there.
bool Compare(const fs::path& path, bool write)
{
    fs::path expected = path;
    expected += kOutcome;
    if (write) {
        std::ofstream out(expected, std::ios::binary | std::ios::trunc);
        out << told;
        return bool(out);
    }
    std::ifstream in(expected, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "no expected outcome for %s (%s)\n", path.c_str(), expected.c_str());
        return false;
    }
    const std::string want{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (want == told)
        return true;
    std::fprintf(stderr, "%s reads otherwise than its expected outcome %s\n--- expected\n%s\n--- read\n%s\n", path.c_str(),
                 expected.c_str(), want.c_str(), told.c_str());
    return false;
}

bool Run(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::fprintf(stderr, "Running: %s (%zu bytes)\n", path.c_str(), bytes.size());
    // Like libFuzzer, the input is handed over in a buffer of its own size, so that reading past
    // its end is seen.
    std::vector<uint8_t> data(bytes.begin(), bytes.end());
    told.clear();
    LLVMFuzzerTestOneInput(data.data(), data.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    int inputs = 0;
    bool ok = true;
    bool write = false;
    for (int i = 1; i < argc; ++i)
        write = write || std::string(argv[i]) == "--write-outcomes";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.starts_with('-'))
            continue;
        std::error_code error;
        if (fs::is_directory(arg, error)) {
            std::vector<fs::path> files;
            for (const fs::directory_entry& entry : fs::directory_iterator(arg, error))
                if (entry.is_regular_file() && !IsOutcome(entry.path()))
                    files.push_back(entry.path());
            if (error) {
                std::fprintf(stderr, "cannot list %s: %s\n", arg.c_str(), error.message().c_str());
                ok = false;
                continue;
            }
            std::sort(files.begin(), files.end());
            for (const fs::path& file : files) {
                ok = Run(file) && Compare(file, write) && ok;
                ++inputs;
            }
        } else {
            ok = Run(arg) && ok;
            ++inputs;
        }
    }
    if (inputs == 0) {
        std::fprintf(stderr, "no input given\n");
        return 1;
    }
    std::fprintf(stderr, "%d inputs run\n", inputs);
    return ok ? 0 : 1;
}
