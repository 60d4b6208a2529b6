#pragma once

#include <QByteArray>
#include <QString>

namespace rpr {

// Windows-1250 (the Polish ANSI code page). Characters it cannot hold become '?'.
QByteArray DoWin1250(const QString& tekst);
QString ZWin1250(const QByteArray& bajty);
// True when every character of the text has a Windows-1250 byte.
bool MiesciSieWWin1250(const QString& tekst);

}  // namespace rpr
