#pragma once

// The maker's web site and support address. They live under the reserved
// .example domain, so no real site or mailbox is ever addressed.
namespace QUASTSAMMLUNG::MakerInfo {
inline constexpr char HomePage[] = "www.zeltwerk.example";
inline constexpr char RegistrationPage[] = "www.zeltwerk.example/register";
inline constexpr char AboutMakerPage[] = "www.zeltwerk.example/ueber_zeltwerk.htm";
inline constexpr char SupportMail[] = "support@zeltwerk.example";
}  // namespace QUASTSAMMLUNG::MakerInfo
