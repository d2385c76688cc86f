/*
 * Forwards each profile call to the file named by m_pszProfileName: texts through
 * profile::readValue, integers and writes through the private-profile functions, and batches to
 * profile::ReadBatch and WriteBatch built with that name. SetProfileName keeps the name in
 * m_strProfileName so that the pointer stays valid.
 */
#include "platform/base/CWinAppProfile.h"

#include "platform/base/ProfileService.h"

#include <string>

CString CWinAppProfile::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue)
{
    // An empty optional means the entry is absent, so the default comes back, as an empty text
    // when defaultValue is null.
    if (auto value = profile::readValue(section, entry, m_pszProfileName))
        return CString(std::move(*value));
    return CString(defaultValue);
}

UINT CWinAppProfile::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue)
{
    return GetPrivateProfileIntA(section, entry, defaultValue, m_pszProfileName);
}

BOOL CWinAppProfile::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    return WritePrivateProfileStringA(section, entry, value, m_pszProfileName);
}

BOOL CWinAppProfile::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    // The number is stored as decimal text, so 30 is written as "30".
    return WriteProfileString(section, entry, std::to_string(value).c_str());
}

void CWinAppProfile::SetProfileName(CString profileName)
{
    m_strProfileName = std::move(profileName);
    // The pointer is taken after the move, from the member that now owns the text.
    m_pszProfileName = m_strProfileName.GetString();
}

profile::ReadBatch CWinAppProfile::BatchProfileReads() const
{
    return profile::ReadBatch(m_pszProfileName);
}

profile::WriteBatch CWinAppProfile::BatchProfileWrites() const
{
    return profile::WriteBatch(m_pszProfileName);
}
