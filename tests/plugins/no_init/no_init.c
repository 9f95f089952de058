/* A library without the init entry: the loader must refuse and free it. */
int NotThePluginEntry(void);
int NotThePluginEntry(void) { return 1; }
