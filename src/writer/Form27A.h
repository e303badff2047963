#pragma once
// Form 27A: the cover form of a statement, filled from the deductor's particulars and the control
// totals that the record writers gathered, written as an RTF document.
#include "writer/RtfText.h"
#include "writer/WriterState.h"
#include <QString>

namespace mendora {

// Name of a state from its code ("7" and "07" give "DADRA & NAGAR HAVELI"); "--" when unknown.
QString StateCode(const QString& strState);

// The RTF document the builder starts from when "RFormat.sys" is missing on its first run.
QString BuiltInForm27ATemplate();

// The Form 27A file's path: the writer's path with the extension that matches the RTF content.
QString Form27AOutputPath(const QString& form27APath);

class Form27ABuilder {
public:
    Form27ABuilder();
    // Loads "RFormat.sys" of the program folder (or keeps the current document and says the system
    // file is missing), fills the placeholders and writes Form27AOutputPath(w.form27APath).
    // Returns false when the file could not be written (the user was told).
    bool build(Session& s, const WriterState& w);
    // Replaces the first whole occurrence of the placeholder (letter case ignored).
    void replacePlaceholder(const QString& placeholder, const QString& value);
    RtfText& document() { return m_doc; }
private:
    RtfText m_doc;
};

} // namespace mendora
