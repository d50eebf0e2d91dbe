#include "platform/Pictures.h"
#include "dialogs/DateWindow.h"
#include "mainwindow/WinMain.h"
#include "pages/details/WinDetailsInfoNote.h"

#include <gtest/gtest.h>

// The pictures come with the widget library: this test program lists no resources of its own.
TEST(Pictures, LoadFromTheLibraryOnceAndEveryWindowSharesThem)
{
    const QPixmap backdrop = Pictures::background6();
    ASSERT_FALSE(backdrop.isNull());
    EXPECT_EQ(backdrop.size(), QSize(1222, 800));
    EXPECT_EQ(Pictures::background6_2048x1152().size(), QSize(2048, 1152));
    EXPECT_EQ(Pictures::background6_2048x1152().cacheKey(), Pictures::background6_2048x1152().cacheKey());

    // One picture object for the main window, the date pickers and the note editor.
    for (const QPixmap &shown : {WinMain::background6(), DateWindow::background6(), WinDetailsInfoNote::background6()})
        EXPECT_EQ(shown.cacheKey(), backdrop.cacheKey());
}
