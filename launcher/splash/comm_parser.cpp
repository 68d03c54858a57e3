// The parser of the communication file's messages.
#include "splash/comm_parser.h"

#include <string.h>

size_t commRoomLeft(const CommBuffer *buffer)
{
    return COMM_BUFFER_CAPACITY - 1 - buffer->received;
}

void commAccept(CommBuffer *buffer, size_t count)
{
    size_t room = commRoomLeft(buffer);
    buffer->received += count < room ? count : room;
    buffer->bytes[buffer->received] = 0;
}

bool processCommMessages(CommBuffer *buffer, CommStatusSink sink)
{
    char *bytes = buffer->bytes;
    // The search stops at the first zero byte, so a zero written by the
    // application hides everything after it.
    char *bar = strchr(bytes + buffer->parsePosition, '|');
    while (buffer->parsePosition < buffer->received && bar) {
        *bar = 0;
        char *message = bytes + buffer->parsePosition;
        buffer->parsePosition = (size_t)(bar - bytes) + 1;
        if (message[0] == 'Q')
            return true;
        if (message[0] == 'M')
            sink(message + 1);
        bar = strchr(bytes + buffer->parsePosition, '|');
    }
    return false;
}
