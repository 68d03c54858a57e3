// Feeds a byte stream into the communication buffer in pieces of varying
// size and checks the messages against a direct reading of the whole stream:
// however the stream is split, the statuses and the quit must be the same.
#include "splash/comm_parser.h"

#include "fuzz_support.h"

namespace
{

std::vector<std::string> statuses;

void collectStatus(const char *text)
{
    FUZZ_CHECK(strlen(text) < COMM_BUFFER_CAPACITY);
    statuses.emplace_back(text);
}

struct Outcome {
    std::vector<std::string> statuses;
    bool quit = false;
};

// What the file holds: the bytes that fit, up to the first zero byte, read
// as <kind><text>| messages until the first quit.
Outcome expectedOutcome(const uint8_t *data, size_t size)
{
    size_t kept = size < COMM_BUFFER_CAPACITY - 1 ? size : COMM_BUFFER_CAPACITY - 1;
    std::string stream(reinterpret_cast<const char *>(data), kept);
    stream = stream.substr(0, stream.find('\0'));
    Outcome outcome;
    size_t start = 0, bar;
    while ((bar = stream.find('|', start)) != std::string::npos) {
        std::string message = stream.substr(start, bar - start);
        start = bar + 1;
        if (!message.empty() && message[0] == 'Q') {
            outcome.quit = true;
            break;
        }
        if (!message.empty() && message[0] == 'M')
            outcome.statuses.push_back(message.substr(1));
    }
    return outcome;
}

// pieceSize gives the size of each next read.
template <typename PieceSize>
Outcome feedInPieces(const uint8_t *data, size_t size, PieceSize pieceSize)
{
    std::unique_ptr<CommBuffer> comm(new CommBuffer());
    statuses.clear();
    Outcome outcome;
    size_t offset = 0;
    // Reads go on a little after the stream ends, as the watch's timer would.
    for (int idle = 0; idle < 3 && !outcome.quit;) {
        size_t piece = 0;
        if (offset < size) {
            piece = pieceSize();
            if (piece > size - offset)
                piece = size - offset;
        } else {
            idle++;
        }
        size_t room = commRoomLeft(comm.get());
        size_t copied = piece < room ? piece : room;
        if (copied)
            memcpy(comm->bytes + comm->received, data + offset, copied);
        // Offers the whole piece; what did not fit must be dropped.
        commAccept(comm.get(), piece);
        offset += piece;

        FUZZ_CHECK(comm->received <= COMM_BUFFER_CAPACITY - 1);
        FUZZ_CHECK(comm->received + commRoomLeft(comm.get()) == COMM_BUFFER_CAPACITY - 1);
        FUZZ_CHECK(comm->bytes[comm->received] == 0);
        outcome.quit = processCommMessages(comm.get(), collectStatus);
        FUZZ_CHECK(comm->parsePosition <= comm->received);
    }
    outcome.statuses = statuses;
    return outcome;
}

void expectSame(const Outcome &got, const Outcome &expected)
{
    FUZZ_CHECK(got.quit == expected.quit);
    FUZZ_CHECK(got.statuses == expected.statuses);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Outcome expected = expectedOutcome(data, size);

    expectSame(feedInPieces(data, size, [&] { return size; }), expected);
    if (size <= 512)
        expectSame(feedInPieces(data, size, [] { return (size_t)1; }), expected);
    InputRandom random(data, size);
    expectSame(feedInPieces(data, size, [&] { return random.below(random.below(2) ? 9 : 700); }),
               expected);
    return 0;
}
