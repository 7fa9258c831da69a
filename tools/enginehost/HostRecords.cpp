// The parts of the profile's records that the file reader needs, without the registry and
// the screen behind them: a profile starts empty, a display item from zeros.
#include "Profile.h"

void CDisplayItem::SetDefaults()
{
    *this = CDisplayItem{};
}

CProfile::CProfile()
    : Capt(), Numb(), Fltr(), Both(0), Icon(), Tmpl(), SMS(), Sender(), Log(), LogTmpl(), Zero(), Time(), Sent(),
      ValTime(), ValSent(), Unread(false), LastReading(0), Index(0), SMS_N(HIST_NEWEST), SmsCount(0)
{
}

CProfile::~CProfile() = default;

CImage::~CImage() = default;
