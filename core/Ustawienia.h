#pragma once

#include <QSettings>
#include <QString>
#include <memory>

namespace rpr {

// Settings of the current profile: Software/Halvasoft/Reparant/<profile>[/sekcja].
// The Windows registry on Windows, an INI file elsewhere.
std::unique_ptr<QSettings> OtworzUstawienia(const QString& sekcja = {});

// Settings at Software/Halvasoft/Reparant itself (shared by every profile).
std::unique_ptr<QSettings> OtworzUstawieniaWspolne(const QString& sekcja = {});

}  // namespace rpr
