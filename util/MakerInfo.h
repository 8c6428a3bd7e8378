#pragma once

#include <QString>

// The maker's web site and support address. They live under the reserved
// .example domain, so no real site or mailbox is ever addressed.
namespace QUASTSAMMLUNG::MakerInfo {
inline const QString HomePage = QStringLiteral("www.zeltwerk.example");
inline const QString RegistrationPage = QStringLiteral("www.zeltwerk.example/register");
inline const QString AboutMakerPage = QStringLiteral("www.zeltwerk.example/ueber_zeltwerk.htm");
inline const QString SupportMail = QStringLiteral("support@zeltwerk.example");
}  // namespace QUASTSAMMLUNG::MakerInfo
