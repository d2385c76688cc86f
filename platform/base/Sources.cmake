# The windowless half's sources, for the library and for the fuzz build, which has its own
# compiler and flags.
set(tolvane_platform_base_sources
    ${CMAKE_CURRENT_LIST_DIR}/Accounts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CommandInterpreter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CopyContact.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CopyListener.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CopyLock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CopySocket.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EndRequest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/CWinAppProfile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileStore.cpp
    ${CMAKE_CURRENT_LIST_DIR}/HandOver.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IniEncoding.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IniText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LockFile.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LocalClock.cpp
    ${CMAKE_CURRENT_LIST_DIR}/NumberText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/PrivateFolder.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileService.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Resources.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SingleCopy.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupProof.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SystemCalls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WindowText.cpp
)
