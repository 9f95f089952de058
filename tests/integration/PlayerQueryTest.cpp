// The server query's player list names the joined players.
#include "PlayerRoadFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

TEST_F(PlayerRoadTest, QueryListsTheJoinedPlayersByName)
{
    JoinedClient("ab");
    JoinedClient("xyz");
    NewClient(); // connected, not joined: not listed
    Settle(5);   // the snapshot is refreshed at the end of every frame

    int nSocket = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(nSocket, 0);
    timeval timeout = {2, 0};
    setsockopt(nSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    sockaddr_in server = {};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<u16>(m_Server.Port()));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const u8 request[11] = {'Z', 'E', 'L', 'K', 127, 0, 0, 1, 0x20, 0x00, 'c'};
    ASSERT_EQ(sendto(nSocket, request, sizeof(request), 0, reinterpret_cast<sockaddr*>(&server), sizeof(server)), 11);
    u8 reply[512];
    ssize_t nReply = recv(nSocket, reply, sizeof(reply), 0);
    close(nSocket);

    ASSERT_EQ(nReply, 20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 4), "ZK04");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(reply) + 11, 9), std::string("\x02\x00\x02" "ab\x03xyz", 9));
}
