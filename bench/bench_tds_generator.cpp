// Writes large synthetic consolidated statements for the import benchmark, line by line:
//   bench_tds_generator 26q <out.tds> [deductees=1000000] [challans=20]
//   bench_tds_generator 24q <out.tds> [employees=50000]
// 26Q: financial year 2023-24, third quarter, every deductee field the year reads.
// 24Q: financial year 2023-24, fourth quarter, one challan with a deductee row per employee, and
// per employee a salary detail record with two S16 and four C6A sub-records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Holds the open file and a running record count; each record is written as its number, then its
// type, then its fields, all joined by '^' and ended with CRLF.
struct Out {
    FILE* f = nullptr;
    long line = 0;
    // Writes fields 3.. of a record of `count` fields; fields[k] is field k (1-based), empty when unset.
    void record(const char* type, int count, const char* const* set)
    {
        // The count rises before writing, so the first record is numbered 1 and `line` ends as the
        // total that main prints.
        ++line;
        std::fprintf(f, "%ld^%s", line, type);
        // Fields run from 3 to `count`, so `set` needs count+1 entries and entries 0 to 2 are
        // ignored; a null entry still writes its caret, which leaves the field empty.
        for (int k = 3; k <= count; ++k) {
            std::fputc('^', f);
            if (set[k]) std::fputs(set[k], f);
        }
        std::fputs("\r\n", f);
    }
};

void header(Out& o, const char* form, const char* quarter)
{
    // Sized 19 so that index 18, the last of the 18 fields written, exists.
    const char* fh[19] = {};
    fh[3] = "NS1"; fh[5] = "01122026"; fh[9] = "1"; fh[11] = "V1.7"; fh[12] = "FVU8.5"; fh[15] = "CONS-REF-1";
    o.record("FH", 18, fh);
    const char* bh[70] = {};
    bh[3] = "1"; bh[5] = form; bh[8] = "123456789012345"; bh[9] = "000000000000000"; bh[13] = "ABCD01234E";
    bh[14] = "21"; bh[15] = "ABCDE1234F"; bh[17] = "202324"; bh[18] = quarter; bh[19] = "Acme Traders Private Limited";
    bh[21] = "12 Industrial Estate"; bh[22] = "Phase II"; bh[26] = "19"; bh[27] = "700001"; bh[28] = "accounts@acme.example";
    bh[32] = "K"; bh[33] = "Ramesh Kumar"; bh[34] = "Manager"; bh[35] = "12 Industrial Estate"; bh[40] = "19";
    bh[41] = "700001"; bh[43] = "50001"; bh[48] = "9876543210";
    o.record("BH", 69, bh);
}

void challan(Out& o, int period, const char* amount)
{
    char p[16];
    std::snprintf(p, sizeof p, "%d", period);
    // Period goes to field 4, and the one amount is repeated in fields 22, 27 and 29.
    const char* cd[42] = {};
    cd[3] = "1"; cd[4] = p; cd[6] = "N"; cd[8] = "1"; cd[9] = "M"; cd[12] = "00042"; cd[16] = "0510001";
    cd[18] = "07012024"; cd[21] = "94C"; cd[22] = amount; cd[23] = "0.00"; cd[24] = "0.00"; cd[25] = "0.00";
    cd[26] = "0.00"; cd[27] = amount; cd[29] = amount; cd[37] = "N"; cd[38] = "0.00"; cd[40] = "0.00"; cd[41] = "200";
    o.record("CD", 41, cd);
}

void deductee(Out& o, int period, long serial, bool salary)
{
    char p[16], sr[16], name[48], pan[16], amt[24], tds[24];
    std::snprintf(p, sizeof p, "%d", period);
    std::snprintf(sr, sizeof sr, "%ld", serial);
    std::snprintf(name, sizeof name, "Deductee Number %07ld", serial);
    // Serial 27 gives "ABCPB0027F": the letter is 'A' plus 27 % 26 and the digits are 27 % 10000;
    // its amount is 10027.00 and its tax 127.50.
    std::snprintf(pan, sizeof pan, "ABCP%c%04ldF", 'A' + int(serial % 26), serial % 10000);
    std::snprintf(amt, sizeof amt, "%ld.00", 10000 + serial % 90000);
    std::snprintf(tds, sizeof tds, "%ld.50", 100 + serial % 900);
    const char* dd[47] = {};
    dd[3] = "1"; dd[4] = p; dd[5] = sr; dd[6] = "O"; dd[7] = sr; dd[8] = "2"; dd[10] = pan; dd[13] = name;
    dd[14] = tds; dd[15] = "0.00"; dd[16] = "0.00"; dd[17] = tds; dd[19] = tds; dd[22] = amt; dd[23] = "15122023";
    dd[24] = "15122023"; dd[26] = "1.0000"; dd[27] = "N"; dd[28] = "N"; dd[31] = "Y"; dd[32] = "0";
    dd[34] = salary ? "92A" : "94C";
    // Salary rows are written with 35 fields, so fields 44 to 46 are filled only for 46-field
    // non-salary rows.
    if (!salary) { dd[44] = "0.00"; dd[45] = "0.00"; dd[46] = "0.00"; }
    o.record("DD", salary ? 35 : 46, dd);
}

// One SD record of 81 fields, then six sub-records that carry the same serial in field 4.
void salary(Out& o, long serial)
{
    char sr[16], name[48], pan[16];
    std::snprintf(sr, sizeof sr, "%ld", serial);
    std::snprintf(name, sizeof name, "Employee Number %07ld", serial);
    std::snprintf(pan, sizeof pan, "ABCP%c%04ldE", 'A' + int(serial % 26), serial % 10000);
    const char* sd[82] = {};
    sd[3] = "1"; sd[4] = sr; sd[7] = pan; sd[9] = name; sd[10] = "O"; sd[11] = "01042023"; sd[12] = "31032024";
    sd[13] = "900000.00"; sd[16] = "52500.00"; sd[17] = "847500.00"; sd[18] = "0.00"; sd[19] = "847500.00";
    sd[22] = "150000.00"; sd[23] = "697500.00"; sd[24] = "52000.00"; sd[25] = "0.00"; sd[26] = "2080.00";
    sd[27] = "0.00"; sd[28] = "54080.00"; sd[29] = "54080.00"; sd[30] = "0.00"; sd[31] = "Y"; sd[32] = "0";
    sd[35] = "900000.00"; sd[36] = "0.00"; sd[37] = "54080.00"; sd[38] = "0.00"; sd[39] = "N";
    sd[68] = "900000.00"; sd[69] = "0.00"; sd[70] = "0.00"; sd[71] = "0.00"; sd[72] = "0.00"; sd[73] = "0.00";
    sd[74] = "0.00"; sd[75] = "0.00"; sd[76] = "0.00"; sd[77] = "0.00"; sd[78] = "0.00"; sd[79] = "0.00"; sd[81] = "0.00";
    o.record("SD", 81, sd);
    auto sub = [&](const char* type, const char* code, const char* amount) {
        const char* s[10] = {};
        s[3] = "1"; s[4] = sr; s[6] = code; s[7] = amount; s[8] = amount; s[9] = amount;
        // S16 sub-records stop at field 7, so s[8] and s[9] are written only for the 9-field C6A
        // ones.
        o.record(type, std::strcmp(type, "S16") == 0 ? 7 : 9, s);
    };
    sub("S16", "16(ia)", "50000.00");
    sub("S16", "16(iii)", "2500.00");
    sub("C6A", "80C", "150000.00");
    sub("C6A", "80D", "25000.00");
    sub("C6A", "80CCD(1B)", "50000.00");
    sub("C6A", "80TTA", "10000.00");
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || (std::strcmp(argv[1], "26q") != 0 && std::strcmp(argv[1], "24q") != 0)) {
        std::fprintf(stderr, "usage: bench_tds_generator 26q|24q <out.tds> [count] [challans]\n");
        return 2;
    }
    Out o;
    // Binary mode keeps the "\r\n" endings exactly as written on platforms that translate
    // newlines.
    o.f = std::fopen(argv[2], "wb");
    if (!o.f) { std::perror(argv[2]); return 1; }
    if (std::strcmp(argv[1], "26q") == 0) {
        const long deductees = argc > 3 ? std::atol(argv[3]) : 1000000;
        const int challans = argc > 4 ? std::atoi(argv[4]) : 20;
        header(o, "26Q", "Q3");
        long serial = 0;
        for (int c = 1; c <= challans; ++c) {
            challan(o, c, "5000000.00");
            // The first deductees % challans challans take one extra row: 1,000,003 over 20 gives
            // three of 50,001 and the rest 50,000. The serial keeps counting across challans, so
            // the deductees are numbered 1 to the total. With zero challans the loop never runs,
            // and the division is never reached.
            const long n = deductees / challans + (c <= deductees % challans ? 1 : 0);
            for (long i = 1; i <= n; ++i) deductee(o, c, ++serial, false);
        }
    } else {
        const long employees = argc > 3 ? std::atol(argv[3]) : 50000;
        header(o, "24Q", "Q4");
        challan(o, 1, "99000000.00");
        // All DD rows come first under the single challan, then each employee's SD group, so the
        // file holds 3 + 8n records, e.g. 400,003 for 50,000 employees.
        for (long i = 1; i <= employees; ++i) deductee(o, 1, i, true);
        for (long i = 1; i <= employees; ++i) salary(o, i);
    }
    std::fclose(o.f);
    std::printf("%s: %ld lines\n", argv[2], o.line);
    return 0;
}
