#include "platform/ui/CDialog.h"
#include "res/Resource.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

using namespace ui_testing;

namespace {

long long nowUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

// A dialog whose only business is its one-second timer.
class TickingDialog : public CDialog {
public:
    TickingDialog() : CDialog(IDD_ABOUTBOX) {}

    std::vector<long long> ticks;
    int blockFirstTickMs = 0;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        SetTimer(1, 1000, nullptr);
        return TRUE;
    }

    void OnTimer(UINT_PTR)
    {
        ticks.push_back(nowUs());
        if (ticks.size() == 1 && blockFirstTickMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(blockFirstTickMs));
    }

    static const MessageMap* GetThisMessageMap()
    {
        static constexpr MessageMapEntry entries[] = {
            MessageEntry<&TickingDialog::OnTimer>(WM_TIMER),
        };
        static constexpr MessageMap map{&CDialog::GetThisMessageMap, entries};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

TEST(WindowTimer, TicksJustAfterEachWallClockSecond)
{
    TickingDialog dialog;
    runModal(dialog, [] { pump(3300); });
    ASSERT_GE(dialog.ticks.size(), 3u);
    for (size_t i = 0; i < dialog.ticks.size(); ++i) {
        const long long intoSecond = dialog.ticks[i] % 1000000;
        EXPECT_LT(intoSecond, 100000) << "tick " << i << " came " << intoSecond << " us late";
        if (i > 0) {
            EXPECT_EQ(dialog.ticks[i] / 1000000, dialog.ticks[i - 1] / 1000000 + 1);
        }
    }
}

TEST(WindowTimer, ABlockedThreadFindsOneTickDue)
{
    TickingDialog dialog;
    dialog.blockFirstTickMs = 2500;
    runModal(dialog, [] { pump(5000); });
    ASSERT_GE(dialog.ticks.size(), 3u);
    const long long unblocked = dialog.ticks[0] + 2500000;
    // One tick right after the handler returns, then back in step with the seconds.
    EXPECT_LT(dialog.ticks[1] - unblocked, 200000);
    EXPECT_GE(dialog.ticks[2] / 1000000, dialog.ticks[1] / 1000000 + 1);
    EXPECT_LT(dialog.ticks[2] % 1000000, 100000);
}

} // namespace
