// The root of everything that receives messages and commands: a message map, which is a table
// of entries binding a message (for a command, also its notification code and id) to a member
// function, chained to the base class's table. Lookup walks the chain; binding is never by name.
#pragma once

#include "platform/base/WinUser.h"

#include <span>
#include <tuple>
#include <type_traits>

class CCmdTarget;

struct MessageMapEntry {
    UINT message;
    UINT code; // WM_COMMAND only: notification code
    UINT id;   // WM_COMMAND only: control or command id
    LRESULT (*invoke)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);
};

struct MessageMap {
    const MessageMap* (*base)(); // nullptr at the root
    std::span<const MessageMapEntry> entries;
};

namespace msgmap {

template <class T> struct HandlerTraits;
template <class R, class C, class... A> struct HandlerTraits<R (C::*)(A...)> {
    using Result = R;
    using Class = C;
    using Args = std::tuple<A...>;
    static constexpr size_t arity = sizeof...(A);
};

// Calls a handler with as many of wParam and lParam as it takes, converted to its types.
template <auto Handler> LRESULT invoke(CCmdTarget* target, WPARAM wParam, LPARAM lParam)
{
    using Traits = HandlerTraits<decltype(Handler)>;
    using Result = typename Traits::Result;
    auto* self = static_cast<typename Traits::Class*>(target);
    auto call = [&]() -> Result {
        if constexpr (Traits::arity == 0)
            return (self->*Handler)();
        else if constexpr (Traits::arity == 1)
            return (self->*Handler)(
                static_cast<std::tuple_element_t<0, typename Traits::Args>>(wParam));
        else
            return (self->*Handler)(
                static_cast<std::tuple_element_t<0, typename Traits::Args>>(wParam),
                static_cast<std::tuple_element_t<1, typename Traits::Args>>(lParam));
    };
    if constexpr (std::is_void_v<Result>) {
        call();
        return 0;
    } else if constexpr (std::is_pointer_v<Result>) {
        return reinterpret_cast<LRESULT>(call());
    } else {
        return static_cast<LRESULT>(call());
    }
}

} // namespace msgmap

template <auto Handler> constexpr MessageMapEntry MessageEntry(UINT message)
{
    return {message, 0, 0, &msgmap::invoke<Handler>};
}

template <auto Handler> constexpr MessageMapEntry CommandEntry(UINT code, UINT id)
{
    return {WM_COMMAND, code, id, &msgmap::invoke<Handler>};
}

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;

    // Runs the entry for a command (code and id) if this target's map has one.
    virtual BOOL OnCmdMsg(UINT id, UINT code);
    BOOL HandlesCommand(UINT id, UINT code) const
    {
        return FindEntry(WM_COMMAND, code, id) != nullptr;
    }

protected:
    static const MessageMap* GetThisMessageMap();
    virtual const MessageMap* GetMessageMap() const { return GetThisMessageMap(); }

    // The first entry of the chain that matches, or nullptr.
    const MessageMapEntry* FindEntry(UINT message, UINT code, UINT id) const;
};
