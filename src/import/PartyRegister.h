#pragma once
// The party register (table Payee): parties with a short code, the first letter of the name
// and four digits (A0001). Nothing in the import fills it; it is kept for the parties' codes.
#include "platform/Database.h"
#include "session/Session.h"
#include <QString>

namespace mendora {

// The code of the party with this name and first PAN (no PAN: a party without one); adds the
// party with the next free code when it is missing. serialNo is stored (as SrNo) for Form 24Q.
QString FindOrAddPayee(Session& session, Database& db, const QString& name, const QString& serialNo,
                       const QString& pan1, const QString& pan2);

// The next free code for a name's first letter: that letter in capitals and the number after the
// highest five-character code of the letter, in four digits.
QString NextPartyCode(Database& db, const QString& name);

} // namespace mendora
