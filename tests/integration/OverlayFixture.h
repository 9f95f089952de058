// Fixture of the overlay roads: the recorder road (in-process server, the
// recorder plugin, real RakNet clients) with a way to know that everything
// sent to a client so far has arrived, a builder of expected payloads, and a
// clean-up of the process-wide overlay tables (markers, screen images and
// texts live as long as the process, so every test leaves them empty).
#pragma once

#include "SyncFixture.h"

#include "streaming/CMarkers.h"
#include "streaming/CRadioStreamList.h"
#include "streaming/CScreenImages.h"
#include "streaming/CScreenTexts.h"

#include <cstring>
#include <string>
#include <vector>

// Expected payloads in wire order, big-endian.
struct CWire
{
    std::vector<u8> v;
    CWire& U8(u32 n)
    {
        v.push_back(static_cast<u8>(n));
        return *this;
    }
    CWire& U16(u32 n)
    {
        return U8(n >> 8).U8(n);
    }
    CWire& U32(u32 n)
    {
        return U16(n >> 16).U16(n & 0xFFFF);
    }
    CWire& F32(f32 f)
    {
        u32 n;
        std::memcpy(&n, &f, sizeof(n));
        return U32(n);
    }
    CWire& Text(const std::string& s)
    {
        v.insert(v.end(), s.begin(), s.end());
        return *this;
    }
};

class OverlayTest : public SyncTest
{
protected:
    void TearDown() override
    {
        if (g_pServer)
        {
            for (i32 i = 0; i < CMarkers::MAX_MARKERS; ++i)
                CMarkers::Destroy(i);
            for (i32 i = 0; i < CScreenImages::MAX_IMAGES; ++i)
                CScreenImages::Destroy(i);
            for (i32 i = 0; i < CScreenTexts::MAX_TEXTS; ++i)
                CScreenTexts::Destroy(i);
        }
        SyncTest::TearDown();
    }

    // Everything the server sent the client before this call has arrived
    // once an ordered message sent now arrives (one channel, in order).
    void Flush(CPlayerClient& client)
    {
        const size_t nBefore = client.Count(ID_PLAYER_OPTIONS);
        PlayerOf(client)->SendOptionFlags(false);
        ASSERT_TRUE(RunUntil([&] { return client.Count(ID_PLAYER_OPTIONS) > nBefore; }));
    }

    // The payloads of one id, in arrival order.
    static std::vector<std::vector<u8>> Payloads(const CPlayerClient& client, u32 nId)
    {
        std::vector<std::vector<u8>> out;
        for (const SMessage& m : client.m_Messages)
            if (m.nId == nId)
                out.push_back(m.payload);
        return out;
    }

    ServerFunctionTable* F() { return g_pServerFunctions; }
};
