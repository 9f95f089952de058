/*
 * The control record of the recording test plugin. Each loaded instance
 * registers its record as its export list (entry 3) during init, so a test
 * finds it with GetPluginExports(pluginId). The test sets the results and the
 * hook; the plugin records every call.
 */
#ifndef RECORDERCONTROL_H
#define RECORDERCONTROL_H

#include "zelkplugin.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RECORDER_TEXT_SIZE 8192

typedef struct RecorderControl RecorderControl;

struct RecorderControl
{
    uint32_t structSize;

    /* Set by the test. */
    int32_t results[ZELK_CALLBACK_COUNT + 1];          /* what each slot returns; 1 at load */
    void (*pfnHook)(RecorderControl* control, int32_t slot); /* called inside every callback, after recording */
    void* user;

    /* Recorded at init. */
    int32_t initCalls;          /* init entries run for this library */
    int32_t pluginId;           /* from the info record */
    int32_t initPluginCount;    /* entry 4 during init */
    int32_t initFindSelf;       /* entry 6 with the own name in capitals */
    int32_t initInfoResult;     /* entry 5 for the own id */
    int32_t initOutOfRange[8];  /* entries that need the server, called during init (see recorder.c) */
    ServerFunctionTable* functions;
    PluginCallbackTable* callbacks;

    /* Recorded per slot. */
    int32_t calls[ZELK_CALLBACK_COUNT + 1];
    int32_t args[ZELK_CALLBACK_COUNT + 1][4];
    float frameSeconds;
    char text[ZELK_CALLBACK_COUNT + 1][RECORDER_TEXT_SIZE];
};

#ifdef __cplusplus
}
#endif

#endif
