// Every text the update engine names by key is a text of the wizard's table.
#include "update/StatusMessage.h"

#include "Texts.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageKeys, EveryKeyTheEngineNamesIsInTheTextTable)
{
    for (const char* key : MessageKey::kAll) {
        const LocalizedText* text = Text::byKey(QString::fromLatin1(key));
        ASSERT_NE(text, nullptr) << key;
        EXPECT_STREQ(text->key, key);
    }
    EXPECT_EQ(Text::byKey(u"wndMain.kNoSuchText"), nullptr);
}

} // namespace
