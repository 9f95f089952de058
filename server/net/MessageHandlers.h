// The table of client message handlers, registered with the network wrapper
// once during start-up.
#pragma once

class CNetwork;

void RegisterMessageHandlers(CNetwork* pNetwork);
