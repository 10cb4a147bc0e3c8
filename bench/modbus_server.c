/* The comparison for meldwerk-sim's Modbus TCP slave: a libmodbus server with
 * holding registers 0 to 2911 (the largest configuration's receive registers),
 * one client at a time.  Usage: modbus_server PORT */
#include <modbus.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: modbus_server PORT\n");
        return 2;
    }
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", atoi(argv[1]));
    modbus_mapping_t *map = modbus_mapping_new(0, 0, 2912, 0);
    int server = ctx && map ? modbus_tcp_listen(ctx, 1) : -1;
    if (server < 0) {
        fprintf(stderr, "modbus_server: cannot listen on port %s\n", argv[1]);
        return 1;
    }
    for (;;) {
        modbus_tcp_accept(ctx, &server);
        uint8_t query[MODBUS_TCP_MAX_ADU_LENGTH];
        int length;
        while ((length = modbus_receive(ctx, query)) >= 0) {
            if (length > 0)
                modbus_reply(ctx, query, length, map);
        }
        modbus_close(ctx);
    }
}
