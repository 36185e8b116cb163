/*
 * Plays the session manager's side of the X session protocol inside the test process, on libICE
 * and libSM. The constructor opens the listeners, and the libraries then report each client
 * message through callbacks that record it in State or answer it. No message is read outside
 * pump(), so a test alternates between acting and pumping: hand address() to the client, pump
 * until hasRegisteredClient(), call endSession(), pump until saveYourselfDone(), then die() and
 * pump again to handle the goodbye.
 */
#include "Program/FakeSessionManager.h"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>

#include <poll.h>

#include <csignal>

#include <cstdlib>
#include <vector>

namespace stridelog::test {

// SmsInitialize() gets a pointer to this object and hands it to newClient(), which passes it to
// the other callbacks, so it must keep its address while clients exist. `connections` holds each
// accepted ICE connection, `clients` the session protocol running on top of one.
struct FakeSessionManager::State {
    IceListenObj* listeners = nullptr;
    int listenerCount = 0;
    QString address;
    std::vector<IceConn> connections;
    std::vector<SmsConn> clients;
    bool registered = false;
    bool saveDone = false;
};

namespace {

// Serves both as the session library's check and as each listener's. True lets the client in
// without an authentication exchange, so the test needs no authority file.
Bool allowLocalHosts(char*)
{
    return True;
}

// A client that has gone is noticed by pump(); ICE's own handler would end
// the test process.
void ignoreIOError(IceConn) { }

// Each client gets a fresh id, even one that names a previous id. Both strings belong to this
// callback; previousId is null for a client without an earlier session, which free() accepts.
Status registerClient(SmsConn connection, SmPointer data, char* previousId)
{
    auto* state = static_cast<FakeSessionManager::State*>(data);
    char* id = SmsGenerateClientID(connection);
    SmsRegisterClientReply(connection, id);
    std::free(id);
    std::free(previousId);
    state->registered = true;
    return 1;
}

// Permission is given at once, without queueing clients that want to interact at the same time.
void interactRequest(SmsConn connection, SmPointer, int)
{
    SmsInteract(connection);
}

void interactDone(SmsConn, SmPointer, Bool) { }

// A client's own wish for a save starts nothing; only endSession() does.
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) { }

void saveYourselfPhase2Request(SmsConn connection, SmPointer)
{
    SmsSaveYourselfPhase2(connection);
}

// The client's success flag is ignored: saveDone means that a client has answered, not that its
// save worked.
void saveYourselfDone(SmsConn, SmPointer data, Bool)
{
    static_cast<FakeSessionManager::State*>(data)->saveDone = true;
}

void closeConnection(SmsConn connection, SmPointer data, int count, char** reasons)
{
    auto* state = static_cast<FakeSessionManager::State*>(data);
    SmFreeReasons(count, reasons);
    // Both lists drop the client before it is freed, so endSession(), die() and the destructor do
    // not touch it later. The ICE connection has to be fetched before SmsCleanUp(), which frees
    // `connection`.
    std::erase(state->clients, connection);
    IceConn ice = SmsGetIceConnection(connection);
    SmsCleanUp(connection);
    std::erase(state->connections, ice);
    // Without this, closing would first ask the peer to agree; switched off, the connection is
    // closed right away.
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
}

// The properties are handed over to this callback, which frees each one and then the array.
// Nothing is stored, which is why getProperties() answers with none.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties)
{
    for (int index = 0; index < count; ++index)
        SmFreeProperty(properties[index]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names)
{
    for (int index = 0; index < count; ++index)
        std::free(names[index]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer)
{
    SmsReturnProperties(connection, 0, nullptr);
}

Status newClient(SmsConn connection, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks, char**)
{
    auto* state = static_cast<FakeSessionManager::State*>(data);
    state->clients.push_back(connection);
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
        | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
        | SmsGetPropertiesProcMask;
    // Each entry pairs a function with the State pointer it receives as `data`. The mask above
    // must name the same callbacks as are filled in here.
    callbacks->register_client = { registerClient, data };
    callbacks->interact_request = { interactRequest, data };
    callbacks->interact_done = { interactDone, data };
    callbacks->save_yourself_request = { saveYourselfRequest, data };
    callbacks->save_yourself_phase2_request = { saveYourselfPhase2Request, data };
    callbacks->save_yourself_done = { saveYourselfDone, data };
    callbacks->close_connection = { closeConnection, data };
    callbacks->set_properties = { setProperties, data };
    callbacks->delete_properties = { deleteProperties, data };
    callbacks->get_properties = { getProperties, data };
    return 1;
}

} // namespace

// A failed step returns early and leaves the address empty, which is how isListening() reports it.
// The SIGPIPE and ICE error settings apply to the whole test process and are not restored.
FakeSessionManager::FakeSessionManager()
    : d(std::make_unique<State>())
{
    // Telling a client that has just ended writes to a closed socket.
    std::signal(SIGPIPE, SIG_IGN);
    IceSetIOErrorHandler(ignoreIOError);
    char error[256] = {};
    if (!SmsInitialize(const_cast<char*>("stridelog-test"), const_cast<char*>("1.0"), newClient, d.get(),
            allowLocalHosts, sizeof error, error))
        return;
    if (!IceListenForConnections(&d->listenerCount, &d->listeners, sizeof error, error))
        return;
    for (int index = 0; index < d->listenerCount; ++index)
        IceSetHostBasedAuthProc(d->listeners[index], allowLocalHosts);
    // The list joins the addresses of all listeners in one string, from which the client picks one
    // it can reach.
    char* ids = IceComposeNetworkIdList(d->listenerCount, d->listeners);
    d->address = QString::fromLocal8Bit(ids);
    std::free(ids);
}

FakeSessionManager::~FakeSessionManager()
{
    for (IceConn connection : d->connections) {
        IceSetShutdownNegotiation(connection, False);
        IceCloseConnection(connection);
    }
    if (d->listeners)
        IceFreeListenObjs(d->listenerCount, d->listeners);
}

bool FakeSessionManager::isListening() const
{
    return !d->address.isEmpty();
}

QString FakeSessionManager::address() const
{
    return d->address;
}

// Does one round: waits up to timeoutMs for something to happen, then handles what is ready.
// Callers repeat it until the state they want is reached.
void FakeSessionManager::pump(int timeoutMs)
{
    std::vector<pollfd> fds;
    for (int index = 0; index < d->listenerCount; ++index)
        fds.push_back({ IceGetListenConnectionNumber(d->listeners[index]), POLLIN, 0 });
    // Only the connections polled here are read below; one accepted in this
    // round has no poll entry yet.
    const std::vector<IceConn> open = d->connections;
    for (IceConn connection : open)
        fds.push_back({ IceConnectionNumber(connection), POLLIN, 0 });
    // A timeout and an interrupted or failed poll are treated alike: nothing is read in this
    // round.
    if (::poll(fds.data(), fds.size(), timeoutMs) <= 0)
        return;
    for (int index = 0; index < d->listenerCount; ++index) {
        if (!(fds[static_cast<size_t>(index)].revents & POLLIN))
            continue;
        IceAcceptStatus status;
        // Accepting only starts the ICE handshake; it is completed by IceProcessMessages() in
        // later rounds.
        IceConn connection = IceAcceptConnection(d->listeners[index], &status);
        if (connection)
            d->connections.push_back(connection);
    }
    // The listeners come first in fds, so with 2 listeners the connection at index 1 is entry 3.
    // `open` is a copy, so closeConnection() may erase from d->connections during the loop without
    // shifting these indexes.
    for (size_t index = 0; index < open.size(); ++index) {
        if (!(fds[static_cast<size_t>(d->listenerCount) + index].revents & (POLLIN | POLLHUP)))
            continue;
        if (IceProcessMessages(open[index], nullptr, nullptr) == IceProcessMessagesIOError) {
            std::erase(d->connections, open[index]);
            IceSetShutdownNegotiation(open[index], False);
            IceCloseConnection(open[index]);
        }
    }
}

bool FakeSessionManager::hasRegisteredClient() const
{
    return d->registered;
}

// Asks each client to save because the session is shutting down, with no interaction allowed. The
// flush is needed because ICE buffers messages; the answers arrive only in later pump() calls.
void FakeSessionManager::endSession(Save save)
{
    const int type = save == Save::local ? SmSaveLocal : save == Save::global ? SmSaveGlobal : SmSaveBoth;
    for (SmsConn client : d->clients) {
        SmsSaveYourself(client, type, True, SmInteractStyleNone, False);
        IceFlush(SmsGetIceConnection(client));
    }
}

// Tells the clients to quit. One that closes its session in reply is removed by closeConnection()
// during a later pump().
void FakeSessionManager::die()
{
    for (SmsConn client : d->clients) {
        SmsDie(client);
        IceFlush(SmsGetIceConnection(client));
    }
}

bool FakeSessionManager::saveYourselfDone() const
{
    return d->saveDone;
}

} // namespace stridelog::test
