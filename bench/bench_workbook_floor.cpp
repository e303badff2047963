// The floor under reading an .xlsx: every XML part of the archive inflated by libzip and tokenized
// by expat in one pass, with handlers that do nothing. No reader of ours can read the same file in
// less; bench_workbook reports its own reading as a multiple of this.
//   bench_workbook_floor <file.xlsx>
// prints "floor cpu_ms=... parts=... xml_kb=..." (the CPU time from opening the archive to the end).
#include <expat.h>
#include <zip.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

long long CpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (long long)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

void XMLCALL Start(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL End(void*, const XML_Char*) {}
void XMLCALL Text(void*, const XML_Char*, int) {}

bool IsXml(const char* name)
{
    const size_t n = std::strlen(name);
    return (n > 4 && std::strcmp(name + n - 4, ".xml") == 0) || (n > 5 && std::strcmp(name + n - 5, ".rels") == 0);
}

// Inflates one part into the parser's own buffer, a piece at a time, and parses each piece.
bool Tokenize(zip_t* zip, zip_uint64_t index, long long& bytes)
{
    constexpr int kPiece = 64 << 10;
    zip_file_t* file = zip_fopen_index(zip, index, 0);
    XML_Parser parser = XML_ParserCreate(nullptr);
    bool ok = file && parser;
    if (ok) {
        XML_SetElementHandler(parser, Start, End);
        XML_SetCharacterDataHandler(parser, Text);
    }
    while (ok) {
        void* buffer = XML_GetBuffer(parser, kPiece);
        const zip_int64_t n = buffer ? zip_fread(file, buffer, kPiece) : -1;
        if (n < 0) {
            ok = false;
            break;
        }
        bytes += n;
        if (XML_ParseBuffer(parser, int(n), n == 0) != XML_STATUS_OK)
            ok = false;
        if (n == 0)
            break;
    }
    if (parser)
        XML_ParserFree(parser);
    if (file)
        zip_fclose(file);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <file.xlsx>\n", argv[0]);
        return 2;
    }
    const long long start = CpuUs();
    int error = 0;
    zip_t* zip = zip_open(argv[1], ZIP_RDONLY, &error);
    if (!zip) {
        std::fprintf(stderr, "%s: not a zip archive (%d)\n", argv[1], error);
        return 1;
    }
    long long bytes = 0;
    int parts = 0;
    const zip_int64_t entries = zip_get_num_entries(zip, 0);
    for (zip_int64_t i = 0; i < entries; ++i) {
        const char* name = zip_get_name(zip, zip_uint64_t(i), 0);
        if (!name || !IsXml(name))
            continue;
        if (!Tokenize(zip, zip_uint64_t(i), bytes)) {
            std::fprintf(stderr, "%s: %s cannot be read\n", argv[1], name);
            zip_discard(zip);
            return 1;
        }
        ++parts;
    }
    zip_discard(zip);
    std::printf("floor cpu_ms=%.1f parts=%d xml_kb=%lld\n", double(CpuUs() - start) / 1000.0, parts, bytes / 1024);
    return 0;
}
