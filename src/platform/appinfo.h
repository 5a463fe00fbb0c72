#pragma once
// The application's own metadata, set once at start-up (application.cpp)
// and read back from QCoreApplication wherever it is shown.
#include <QString>

namespace velmora {

inline constexpr char16_t kApplicationTitle[] = u"Velmora's个人管理软件";
// The maker's contacts, shown by the about box, the login dialog and the
// navigation bar.
// The links show the short address and open the full one; the link boxes
// are drawn for a short text.
inline constexpr char16_t kMakerWebAddress[] = u"http://velmora.test/";
inline constexpr char16_t kMakerWebText[] = u"velmora.test";
inline constexpr char16_t kMakerEmail[] = u"me@velmora.test";
inline constexpr char16_t kMakerQQ[] = u"10001";

// The names the forms are registered and found under.
inline constexpr char16_t kFrmLogin[] = u"frmLogin";
inline constexpr char16_t kMDIForm1[] = u"MDIForm1";
inline constexpr char16_t kFrmBooks[] = u"frmBooks";
inline constexpr char16_t kFrmSet[] = u"frmSet";
inline constexpr char16_t kFrmEdit[] = u"frmEdit";
inline constexpr char16_t kFrmAbout[] = u"frmAbout";
inline constexpr char16_t kFrmStats[] = u"frmStats";
inline constexpr char16_t kFrmRecycleBin[] = u"frmRecycleBin";

inline QString formName(const char16_t *n) { return QString::fromUtf16(n); }

} // namespace velmora
