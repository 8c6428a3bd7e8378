#include "util/WindowPlacement.h"

#include "platform/api/DesktopServices.h"

#include <cmath>
#include <cstdint>

namespace QUASTSAMMLUNG {

namespace {

// The free space rounded to whole twips (a half goes to the even neighbour),
// halved with the remainder dropped, so an oversized window gets -7, not -8.
float HalfOfFreeSpace(float screen, float window)
{
    const auto freeSpace = static_cast<std::int32_t>(std::nearbyint(screen - window));
    return static_cast<float>(freeSpace / 2);
}

}  // namespace

void CenterForm(DesktopServices& desktop, QObject* form)
{
    const float formWidth = desktop.FormWidth(form);
    desktop.SetFormLeft(form, HalfOfFreeSpace(desktop.ScreenWidth(), formWidth));
    const float formHeight = desktop.FormHeight(form);
    desktop.SetFormTop(form, HalfOfFreeSpace(desktop.ScreenHeight(), formHeight));
}

}  // namespace QUASTSAMMLUNG
