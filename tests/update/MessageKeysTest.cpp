// Every text the update engine names by key is a text of the wizard's table.
#include "update/StatusMessage.h"

#include "Texts.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MessageKeys, EveryKeyTheEngineNamesIsInTheTextTable)
{
    for (const char* key : MessageKey::kAll) {
        bool found = false;
        for (const LocalizedText* text : Text::all())
            found = found || std::strcmp(text->key, key) == 0;
        EXPECT_TRUE(found) << key;
    }
}

} // namespace
