/*
 * Builds the settings page by binding each row of a property list directly to a field of the
 * global settings. Choice rows pair a label with a stored number by position.
 */
#include "SystemPage.h"

#include "ConfigFrame.h"
#include "Settings.h"

BOOL CSystemPage::InitList()
{
    m_pList.reset(new (std::nothrow) CPropList);
    if (!m_pList || !AttachList())
        return FALSE;
    // Static, so the arrays outlive this call and the pointers given to the list stay valid. One
    // values array serves all the two-way choices: label 0 stores 0 and label 1 stores 1, so
    // picking tap[1] sets Tap to 1.
    static const int values[2] = { 0, 1 };
    static LPCWSTR noYes[2], tap[2], ring[2];
    noYes[0] = g_pszChoices[CHOICE_NO];
    noYes[1] = g_pszChoices[CHOICE_YES];
    tap[0] = g_pszChoices[CHOICE_TAP_MENU];
    tap[1] = g_pszChoices[CHOICE_TAP_GROUP];
    ring[0] = g_pszChoices[CHOICE_RING];
    ring[1] = g_pszChoices[CHOICE_LAST_TO_FIRST];

    CSettings& s = g_Settings;
    CPropList& list = *m_pList;
    list.AddProperty(IDS_SYS_ENABLED, &s.Enabled, 0, PIT_CHOICE, noYes, values, 2);
    list.AddProperty(IDS_SYS_HEIGHT, &s.HEIGHT, 3, PIT_INT);
    list.AddProperty(IDS_SYS_SMSC, s.SMSC, 31, PIT_TEXT);
    list.AddProperty(IDS_SYS_WAV, s.WAV, 259, PIT_FILE);
    list.AddProperty(IDS_SYS_VIBRO, &s.Vibro, 3, PIT_UINT);
    list.AddProperty(IDS_SYS_TAP, &s.Tap, 0, PIT_CHOICE, tap, values, 2);
    list.AddProperty(IDS_SYS_HISTSAVE, &s.HistSave, 3, PIT_INT);
    list.AddProperty(IDS_SYS_HISTSHOW, &s.HistShow, 3, PIT_INT);
    list.AddProperty(IDS_SYS_HISTTOUT, &s.HistTOut, 3, PIT_INT);
    list.AddProperty(IDS_SYS_HISTRING, &s.HistRing, 0, PIT_CHOICE, ring, values, 2);
    list.AddProperty(IDS_SYS_DBG, &s.Dbg, 0, PIT_CHOICE, noYes, values, 2);
    list.AddProperty(IDS_SYS_NOANSW, &s.NoAnsw, 3, PIT_UINT);
    list.AddProperty(IDS_SYS_ALERTWAV, s.AlertWAV, 259, PIT_FILE);
    list.AddProperty(IDS_SYS_GLANCE, &s.Glance, 0, PIT_CHOICE, noYes, values, 2);
    return TRUE;
}
