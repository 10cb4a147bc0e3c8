/* Reads 125 registers from address 0 in a loop over Modbus TCP and prints the
 * round trips per second.  Usage: modbus_roundtrips PORT SLAVE COUNT */
#include <errno.h>
#include <modbus.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: modbus_roundtrips PORT SLAVE COUNT\n");
        return 2;
    }
    const int count = atoi(argv[3]);
    /* Connects only to the local host; the port and the slave number are parsed with atoi. */
    modbus_t *ctx = modbus_new_tcp("127.0.0.1", atoi(argv[1]));
    if (!ctx || modbus_set_slave(ctx, atoi(argv[2])) != 0 || modbus_connect(ctx) != 0) {
        fprintf(stderr, "modbus_roundtrips: cannot connect to port %s\n", argv[1]);
        return 1;
    }
    /* 125 is the most registers that one Modbus read-holding-registers request may return. */
    uint16_t values[125];
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (int i = 0; i < count; ++i) {
        /* Any return other than 125 ends the run; modbus_strerror describes the errno that
           libmodbus left. */
        if (modbus_read_registers(ctx, 0, 125, values) != 125) {
            fprintf(stderr, "modbus_roundtrips: read %d failed: %s\n", i, modbus_strerror(errno));
            return 1;
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &end);
    /* The nanosecond difference may be negative and the sum still holds: from 1.9 s to 3.1 s gives
       2 minus 0.8, which is 1.2 s. */
    const double seconds = (end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9;
    printf("%d round trips in %.3f s: %.0f per second\n", count, seconds, count / seconds);
    modbus_close(ctx);
    modbus_free(ctx);
    return 0;
}
