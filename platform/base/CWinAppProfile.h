// The application object's profile functions, working on the file named by m_pszProfileName.
// They are a base of CWinApp, kept apart so that the settings can be used without a window.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

namespace profile {
class ReadBatch;
class WriteBatch;
} // namespace profile

class CWinAppProfile {
    CString m_strProfileName; // owns the text that m_pszProfileName points at

public:
    explicit CWinAppProfile(CString profileName = CString())
        : m_strProfileName(std::move(profileName)), m_pszProfileName(m_strProfileName)
    {
    }
    CWinAppProfile(const CWinAppProfile&) = delete;
    CWinAppProfile& operator=(const CWinAppProfile&) = delete;
    virtual ~CWinAppProfile() = default;

    // A stored text comes back whole, however long.
    CString GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr);
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue);
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);

    // Collects the profile writes made until the returned batch is gone and writes them in
    // one replace of the file, keeping other processes' writes out meanwhile.
    profile::WriteBatch BatchProfileWrites() const;
    // Reads the profile once for every read made until the returned batch is gone, so that
    // they all come from one version of the file.
    profile::ReadBatch BatchProfileReads() const;

    LPCSTR m_pszProfileName;

protected:
    void SetProfileName(CString profileName);
};
