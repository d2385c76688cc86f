/*
 * Finds an entry by walking the map chain from the most derived table to the root, so a derived
 * class's entry hides its base's, and runs a command's entry with both parameters zero.
 */
#include "platform/ui/CCmdTarget.h"

const MessageMap* CCmdTarget::GetThisMessageMap()
{
    static constexpr MessageMap map{nullptr, {}};
    return &map;
}

const MessageMapEntry* CCmdTarget::FindEntry(UINT message, UINT code, UINT id) const
{
    // A command must match code and id too; any other message matches on the message alone.
    for (const MessageMap* map = GetMessageMap(); map; map = map->base ? map->base() : nullptr)
        for (const MessageMapEntry& entry : map->entries)
            if (entry.message == message &&
                (message != WM_COMMAND || (entry.code == code && entry.id == id)))
                return &entry;
    return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, UINT code)
{
    const MessageMapEntry* entry = FindEntry(WM_COMMAND, code, id);
    if (!entry)
        return FALSE;
    entry->invoke(this, 0, 0);
    return TRUE;
}
