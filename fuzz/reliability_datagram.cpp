// Fuzz target: arbitrary bytes as the datagrams of an already-connected peer, fed
// into the patched reliability layer through its receive entry, with the layer's
// update and receive steps in between, as the library's network thread runs them.
// Input: a sequence of datagrams, each a little-endian u16 length and its bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BitStream.h"
#include "DS_List.h"
#include "PluginInterface2.h"
#include "RakMemoryOverride.h"
#include "RakNetSocket2.h"
#include "Rand.h"
#include "ReliabilityLayer.h"

namespace
{
// A socket that drops what the layer sends (its acknowledgements and resends).
class CNullSocket : public RakNet::RakNetSocket2
{
public:
    RakNet::RNS2SendResult Send(RakNet::RNS2_SendParameters* pParams, const char*, unsigned int) override
    {
        return pParams->length;
    }
};

constexpr int kMtu = 1492;

// Sends a few messages first, so that acknowledgements have datagrams to act on.
void SendOwnTraffic(RakNet::ReliabilityLayer& layer, CNullSocket& socket, RakNet::SystemAddress& address,
                    DataStructures::List<RakNet::PluginInterface2*>& plugins, RakNet::RakNetRandom& random,
                    RakNet::BitStream& updateStream, RakNet::TimeUS nTime)
{
    std::vector<char> small(40, 'a');
    std::vector<char> large(5000, 'b');
    small[0] = static_cast<char>(200);
    large[0] = static_cast<char>(201);
    layer.Send(small.data(), BYTES_TO_BITS(small.size()), HIGH_PRIORITY, RELIABLE_ORDERED, 0, true, kMtu, nTime, 0);
    layer.Send(large.data(), BYTES_TO_BITS(large.size()), HIGH_PRIORITY, RELIABLE, 0, true, kMtu, nTime, 0);
    layer.Send(small.data(), BYTES_TO_BITS(small.size()), HIGH_PRIORITY, UNRELIABLE, 0, true, kMtu, nTime, 0);
    layer.Update(&socket, address, kMtu, nTime, 0, plugins, &random, updateStream);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    RakNet::ReliabilityLayer layer;
    layer.Reset(true, kMtu, false);
    CNullSocket socket;
    RakNet::SystemAddress address("127.0.0.1", 7777);
    DataStructures::List<RakNet::PluginInterface2*> plugins;
    // Seeded once: the library prints every seed.
    static RakNet::RakNetRandom random;
    RakNet::BitStream updateStream(kMtu);
    RakNet::TimeUS nTime = 1000000;
    SendOwnTraffic(layer, socket, address, plugins, random, updateStream, nTime);

    size_t nOffset = 0;
    std::vector<char> datagram;
    while (nOffset + 2 <= nSize)
    {
        size_t nLength = pData[nOffset] | (pData[nOffset + 1] << 8);
        nOffset += 2;
        if (nLength > nSize - nOffset)
            nLength = nSize - nOffset;
        // The layer reads the datagram in place; a copy of the exact length lets the
        // sanitizer see any read past its end.
        datagram.assign(pData + nOffset, pData + nOffset + nLength);
        nOffset += nLength;
        nTime += 1000;
        layer.HandleSocketReceiveFromConnectedPlayer(datagram.data(), static_cast<unsigned int>(datagram.size()), address, plugins,
                                                     kMtu, &socket, &random, nTime, updateStream);
        layer.Update(&socket, address, kMtu, nTime, 0, plugins, &random, updateStream);
        unsigned char* pMessage = nullptr;
        while (layer.Receive(&pMessage) > 0)
            rakFree_Ex(pMessage, __FILE__, __LINE__);
    }
    return 0;
}
