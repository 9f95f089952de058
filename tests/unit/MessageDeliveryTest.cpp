// The whole-state and change messages of the world go ordered, so that a
// later change can never be overtaken by an earlier state on a lossy link;
// the state relays stay unreliable.
#include "shared/network/MessageIds.h"

#include <gtest/gtest.h>

TEST(MessageDelivery, WorldStateAndChangeMessagesAreOrdered)
{
    for (u32 nId : {ID_SERVER_OPTIONS, ID_SERVER_TIME, ID_SEVEN_VALUE_SETTINGS, ID_SERVER_NAME, ID_MAP_OBJECT_VISIBILITY,
                    ID_KEY_BINDS, ID_MARKER_CREATE, ID_MARKER_DESTROY, ID_RADIO_STREAM, ID_SCREEN_IMAGE_SHOW, ID_SCREEN_TEXT_SHOW})
        EXPECT_EQ(GetServerMessageReliability(nId), EMessageReliability::ReliableOrdered) << nId;
    for (u32 nId : {ID_PLAYER_ONFOOT_SYNC, ID_VEHICLE_SYNC, ID_PLAYER_MARKERS})
        EXPECT_EQ(GetServerMessageReliability(nId), EMessageReliability::Unreliable) << nId;
}
