#pragma once

#include <QString>

class QObject;

// Report templates: the templates folder, the company's choice of its own template for a default
// one (table TWzorceWydruku), and the files of the own-template pages.
namespace rpr {

// The templates folder as the paths window shows it (without a trailing separator).
QString FolderWzorcow();
// The default template's path: the templates folder, a separator and the bare name.
QString SciezkaWzorca(const QString& nazwa);

// The path to load for a default template path: the own template when the company chose one.
QString NazwaWzorcaWydruku(const QString& sciezka);

// The "Wzorzec" action: the chooser on the table's row of the bare default name; a missing row
// is created after asking. False when no chooser was shown.
bool WybierzWzorzecWydruku(const QString& nazwa);

// A bare file name typed by the user: not empty, no folder separator, no "..", no character a
// file name cannot hold. The Polish reason when refused.
bool PoprawnaNazwaWzorca(const QString& nazwa, QString* powod = nullptr);

// Copies a template over the file `na`; a failure is said. True when copied.
bool ZastapPlik(const QString& z, const QString& na);

// The own-template page's operations on the folder `folder`; `kotwica` is the list the balloons
// point at and `wybrany` the file selected in it (empty: none). True when a file changed.
bool NowyWzor(const QString& folder);
bool KopiujWzor(const QString& folder, const QString& wybrany, QObject* kotwica);
bool UsunWzor(const QString& folder, const QString& wybrany, QObject* kotwica);

}  // namespace rpr
