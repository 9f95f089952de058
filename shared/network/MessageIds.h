// Message ids of the client protocol, both directions, and the server's
// internal events. The same number names different messages in the two
// directions.
#pragma once

#include "shared/Types.h"

// Internal events (never taken from the wire).
enum : u32
{
    ID_INTERNAL_DISCONNECTED = 145,
    ID_INTERNAL_CONNECTED = 146,
    ID_INTERNAL_FILES_SENT = 256,
};

// Client to server.
enum : u32
{
    ID_ONFOOT_SYNC = 147,
    ID_AIM_SYNC = 148,
    ID_DRIVER_SYNC = 149,
    ID_PASSENGER_SYNC = 150,
    ID_UNOCCUPIED_VEHICLE_SYNC = 151,
    ID_JOIN_REQUEST = 152,
    ID_QUIT = 153,
    ID_CLIENT_DATA = 155,
    ID_CLIENT_FLAG_ON = 156,
    ID_CLIENT_FLAG_OFF = 157,
    ID_SCOREBOARD_REQUEST = 158,
    ID_ADMIN_LOGIN = 159,
    ID_ADMIN_KICK = 160,
    ID_ADMIN_BAN = 161,
    ID_CHAT = 162,
    ID_PRIVATE_MESSAGE = 163,
    ID_COMMAND = 164,
    ID_CLASS_REQUEST = 165,
    ID_SPAWN_REQUEST = 166,
    ID_PLAYER_SPAWNED = 167,
    ID_DEATH = 168,
    ID_ACTION = 169,
    ID_ACTION_EX = 170,
    ID_VEHICLE_ENTER_REQUEST = 171,
    ID_ENTRY_HOLD_CLEAR = 172,
    ID_ACTION_TRIPLE = 173,
    ID_SNIPER_SHOT = 174,
    ID_PROJECTILE_LAUNCH = 175,
    ID_PROJECTILE_EXPLOSION = 176,
    ID_WEAPON_REMOVED = 177,
    ID_PICKUP_CLAIM = 178,
    ID_VEHICLE_EXPLODED = 179,
    ID_VEHICLE_FLAG_REPORT = 180,
    ID_VEHICLE_RADIO_CHANGE = 181,
    ID_OBJECT_SHOT = 182,
    ID_OBJECT_BUMP = 183,
    ID_KEY_BIND = 184,
    ID_FILE_REQUEST = 185,
    ID_CLIENT_RATE = 186,
};

// Server to client.
enum : u32
{
    ID_PLAYER_ONFOOT_SYNC = 147,
    ID_PLAYER_AIM_SYNC = 148,
    ID_PLAYER_DRIVER_SYNC = 149,
    ID_PLAYER_PASSENGER_SYNC = 150,
    ID_VEHICLE_SYNC = 151,
    ID_PLAYER_JOIN = 152,
    ID_PLAYER_LEAVE = 153,
    ID_PLAYER_NAME = 154,
    ID_PLAYER_DEATH = 155,
    ID_PLAYER_STREAM_IN = 156,
    ID_PLAYER_STREAM_OUT = 157,
    ID_PLAYER_SKIN = 158,
    ID_PLAYER_TEAM = 159,
    ID_PLAYER_COLOUR = 160,
    ID_PLAYER_ALPHA = 161,
    ID_PLAYER_ENTER_VEHICLE = 162,
    ID_ENTER_VEHICLE_REFUSED = 163,
    ID_PLAYER_ACTION_TRIPLE_RELAY = 164,
    ID_PLAYER_OPTIONS_PUBLIC = 166,
    ID_PLAYER_ACTION = 167,
    ID_PLAYER_ACTION_RELAY = 168,
    ID_PLAYER_ACTION_EX_RELAY = 169,
    ID_SERVER_OPTIONS = 170,
    ID_SERVER_TIME = 171,
    ID_SEVEN_VALUE_SETTINGS = 172,
    ID_SERVER_NAME = 173,
    ID_JOIN_ACCEPTED = 174,
    ID_JOIN_REFUSED = 175,
    ID_SPECTATE_TARGET = 176,
    ID_CLASS_SELECT_ACK = 177,
    ID_KICK_NOTICE = 178,
    ID_SET_HEALTH = 179,
    ID_SET_ARMOUR = 180,
    ID_SPAWN = 181,
    ID_FORCE_CLASS_SELECT = 182,
    ID_SET_MONEY = 183,
    ID_SET_POSITION = 184,
    ID_SET_SPEED = 185,
    ID_ADD_SPEED = 186,
    ID_SET_HEADING = 187,
    ID_SET_PRIVATE_BYTE = 188,
    ID_REMOVE_ALL_WEAPONS = 189,
    ID_SET_WEAPON_SLOT = 190,
    ID_SET_WEAPON = 191,
    ID_REMOVE_WEAPON = 192,
    ID_PLAYER_OPTIONS = 193,
    ID_SET_CAMERA_VIEW = 194,
    ID_RELEASE_CAMERA = 195,
    ID_SCOREBOARD = 196,
    ID_PLAYER_MARKERS = 197,
    ID_PLAYER_SNIPER_SHOT = 198,
    ID_PLAYER_PROJECTILE = 199,
    ID_EXPLOSION = 200,
    ID_POINT_EVENT = 201,
    ID_CLIENT_MESSAGE = 202,
    ID_GAME_MESSAGE = 203,
    ID_PLAYER_CHAT = 204,
    ID_PLAYER_PRIVATE_MESSAGE = 205,
    ID_OBJECT_CREATE = 206,
    ID_OBJECT_DESTROY = 207,
    ID_OBJECT_ALPHA = 208,
    ID_OBJECT_REPORT_FLAGS = 209,
    ID_OBJECT_ROTATE_TO = 210,
    ID_OBJECT_MOVE_TO = 211,
    ID_OBJECT_ROTATION = 212,
    ID_OBJECT_POSITION = 213,
    ID_PICKUP_CREATE = 214,
    ID_PICKUP_DESTROY = 215,
    ID_PICKUP_ALPHA = 216,
    ID_PICKUP_POSITION = 217,
    ID_PICKUP_REFRESH = 218,
    ID_MAP_OBJECT_VISIBILITY = 219,
    ID_HANDLING_RULES = 220,
    ID_KEY_BINDS = 221,
    ID_WEAPON_DATA = 222,
    ID_MARKER_CREATE = 223,
    ID_MARKER_DESTROY = 224,
    ID_RADIO_STREAM = 225,
    ID_SCREEN_IMAGE_SHOW = 226,
    ID_SCREEN_IMAGE_HIDE = 227,
    ID_SCREEN_IMAGE_POSITION = 228,
    ID_SCREEN_IMAGE_CENTRE = 229,
    ID_SCREEN_IMAGE_ROTATION = 230,
    ID_SCREEN_IMAGE_ALPHA = 231,
    ID_SCREEN_TEXT_SHOW = 232,
    ID_SCREEN_TEXT_HIDE = 233,
    ID_SCREEN_TEXT_POSITION = 234,
    ID_SCREEN_TEXT_COLOUR = 235,
    ID_VEHICLE_CREATE = 236,
    ID_VEHICLE_DESTROY = 237,
    ID_VEHICLE_POSITION = 238,
    ID_VEHICLE_ROTATION = 239,
    ID_VEHICLE_COLOURS = 240,
    ID_VEHICLE_SET_SPEED = 241,
    ID_VEHICLE_ADD_SPEED = 242,
    ID_VEHICLE_ADD_REL_SPEED = 243,
    ID_VEHICLE_SET_TURN_SPEED = 244,
    ID_VEHICLE_ADD_TURN_SPEED = 245,
    ID_VEHICLE_ADD_REL_TURN_SPEED = 246,
    ID_VEHICLE_HEALTH = 247,
    ID_VEHICLE_DAMAGE = 248,
    ID_VEHICLE_FLAGS = 249,
    ID_VEHICLE_SYNC_RELEASE = 250,
    ID_VEHICLE_SYNC_ASSIGN = 251,
    ID_VEHICLE_EXPLODE = 252,
    ID_VEHICLE_RADIO = 253,
};

// Delivery of every server message, by id (147..253): unreliable for the
// state relays and the far-player markers, reliable or reliable-ordered else.
// The whole-state and change messages of the world settings (170 to 173), of
// the hidden map objects (219) and of the radio streams (225) are ordered, so
// that an earlier state can never overtake a later change on a lossy link.
enum class EMessageReliability : u8 { Unreliable, Reliable, ReliableOrdered };

inline EMessageReliability GetServerMessageReliability(u32 id)
{
    switch (id)
    {
    case ID_PLAYER_ONFOOT_SYNC:
    case ID_PLAYER_AIM_SYNC:
    case ID_PLAYER_DRIVER_SYNC:
    case ID_PLAYER_PASSENGER_SYNC:
    case ID_VEHICLE_SYNC:
    case ID_PLAYER_MARKERS:
        return EMessageReliability::Unreliable;
    case ID_PLAYER_NAME:
    case ID_PLAYER_SKIN:
    case ID_PLAYER_TEAM:
    case ID_PLAYER_COLOUR:
    case ID_PLAYER_ALPHA:
    case ID_ENTER_VEHICLE_REFUSED:
    case ID_PLAYER_ACTION_TRIPLE_RELAY:
    case ID_JOIN_REFUSED:
    case ID_SPECTATE_TARGET:
    case ID_CLASS_SELECT_ACK:
    case ID_SET_MONEY:
    case ID_SET_POSITION:
    case ID_SET_SPEED:
    case ID_ADD_SPEED:
    case ID_SET_HEADING:
    case ID_SET_PRIVATE_BYTE:
    case ID_SET_WEAPON_SLOT:
    case ID_SCOREBOARD:
    case ID_EXPLOSION:
    case ID_POINT_EVENT:
    case ID_CLIENT_MESSAGE:
    case ID_GAME_MESSAGE:
    case ID_PLAYER_CHAT:
    case ID_PLAYER_PRIVATE_MESSAGE:
    case ID_VEHICLE_RADIO:
        return EMessageReliability::Reliable;
    // 162 and 220 are about a vehicle that 236 (reliable-ordered, channel
    // 0) creates on the client just before; in the same ordered stream they
    // cannot overtake it on a lossy link.
    case ID_PLAYER_ENTER_VEHICLE:
    case ID_HANDLING_RULES:
    default:
        return EMessageReliability::ReliableOrdered;
    }
}
