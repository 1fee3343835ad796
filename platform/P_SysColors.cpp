#include "platform/P_SysColors.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace {

struct TSysColorRole
{
    QPalette::ColorGroup Group;
    QPalette::ColorRole Role;
};

constexpr QPalette::ColorGroup cActive = QPalette::Active;
constexpr QPalette::ColorGroup cDisabled = QPalette::Disabled;

// Index order of the system colours: scroll bar, desktop, active caption,
// inactive caption, menu, window, window frame, menu text, window text,
// caption text, active border, inactive border, application work space,
// highlight, highlight text, button face, button shadow, grey text, button
// text, inactive caption text, button highlight, 3D dark shadow, 3D light,
// info text, info background, (unused), hot light, gradient active caption,
// gradient inactive caption, menu highlight, menu bar.
constexpr std::array<TSysColorRole, 31> cRoles = {{
    {cActive, QPalette::Button},
    {cActive, QPalette::Dark},
    {cActive, QPalette::Highlight},
    {cActive, QPalette::Mid},
    {cActive, QPalette::Window},
    {cActive, QPalette::Base},
    {cActive, QPalette::Shadow},
    {cActive, QPalette::WindowText},
    {cActive, QPalette::Text},
    {cActive, QPalette::HighlightedText},
    {cActive, QPalette::Window},
    {cActive, QPalette::Window},
    {cActive, QPalette::Dark},
    {cActive, QPalette::Highlight},
    {cActive, QPalette::HighlightedText},
    {cActive, QPalette::Button},
    {cActive, QPalette::Dark},
    {cDisabled, QPalette::Text},
    {cActive, QPalette::ButtonText},
    {cDisabled, QPalette::WindowText},
    {cActive, QPalette::Light},
    {cActive, QPalette::Shadow},
    {cActive, QPalette::Midlight},
    {cActive, QPalette::ToolTipText},
    {cActive, QPalette::ToolTipBase},
    {cActive, QPalette::Button},
    {cActive, QPalette::Link},
    {cActive, QPalette::Highlight},
    {cActive, QPalette::Mid},
    {cActive, QPalette::Highlight},
    {cActive, QPalette::Window},
}};

} // namespace

uint32_t SysColor_ToRGB(int32_t Index)
{
    if (Index < 0 || Index >= static_cast<int32_t>(cRoles.size()))
        return 0;
    const TSysColorRole role = cRoles[static_cast<size_t>(Index)];
    // Without an application Qt still answers with its default palette.
    const QColor c = QGuiApplication::palette().color(role.Group, role.Role);
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}
