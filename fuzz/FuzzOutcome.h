#pragma once
// What a fuzz target made of an input, told to the replay driver (fuzz/replay.cpp), which compares
// it with the outcome expected beside the seed. Under libFuzzer nothing defines it: a target tells
// it only when it is there, and spends nothing making it otherwise.
#include <QString>

extern "C" __attribute__((weak)) void MendoraFuzzOutcome(const char* text, unsigned long size);

namespace mendora::fuzz {

inline bool WantsOutcome() { return MendoraFuzzOutcome != nullptr; }

inline void TellOutcome(const QString& outcome)
{
    if (!MendoraFuzzOutcome)
        return;
    const QByteArray utf8 = outcome.toUtf8();
    MendoraFuzzOutcome(utf8.constData(), static_cast<unsigned long>(utf8.size()));
}

// A text on one line, control characters by code; a long one by its length, its start and end and
// a checksum of the whole.
QString OneLine(const QString& text);

} // namespace mendora::fuzz
