// A TCP relay between the program and a Firebird server: listens on a free port of 127.0.0.1,
// prints "PORTA <n>" once it listens, and copies bytes both ways for every connection it accepts.
// A test stops it (SIGSTOP) to make the server stop answering the way a frozen network or server
// does: the connections stay open, nothing comes back. Plain POSIX, one thread.
//
//   tcero-proxy-tcp <host> <port>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Par {
    int cliente;
    int servidor;
};

int Conectar(const char* host, const char* porta)
{
    addrinfo dica{};
    dica.ai_family = AF_INET;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo* enderecos = nullptr;
    if (getaddrinfo(host, porta, &dica, &enderecos) != 0)
        return -1;
    int s = -1;
    for (addrinfo* a = enderecos; a && s < 0; a = a->ai_next) {
        s = socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s >= 0 && connect(s, a->ai_addr, a->ai_addrlen) != 0) {
            close(s);
            s = -1;
        }
    }
    freeaddrinfo(enderecos);
    return s;
}

int Escutar(unsigned short& porta)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return -1;
    const int sim = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 || listen(s, 64) != 0
        || getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
        close(s);
        return -1;
    }
    porta = ntohs(endereco.sin_port);
    return s;
}

/// Copies what one side has to the other; false when that side closed or failed.
bool Copiar(int de, int para)
{
    char buffer[65536];
    const ssize_t lidos = read(de, buffer, sizeof buffer);
    if (lidos <= 0)
        return false;
    for (ssize_t enviados = 0; enviados < lidos;) {
        const ssize_t n = write(para, buffer + enviados, static_cast<size_t>(lidos - enviados));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        enviados += n;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "uso: %s <host> <porta>\n", argv[0]);
        return 2;
    }
    std::signal(SIGPIPE, SIG_IGN);
    unsigned short porta = 0;
    const int escuta = Escutar(porta);
    if (escuta < 0) {
        std::perror("escuta");
        return 1;
    }
    std::printf("PORTA %u\n", static_cast<unsigned>(porta));
    std::fflush(stdout);

    std::vector<Par> pares;
    for (;;) {
        std::vector<pollfd> fds{{escuta, POLLIN, 0}};
        for (const Par& p : pares) {
            fds.push_back({p.cliente, POLLIN, 0});
            fds.push_back({p.servidor, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            std::perror("poll");
            return 1;
        }
        std::vector<Par> seguem;
        for (std::size_t i = 0; i < pares.size(); ++i) {
            const pollfd& c = fds[1 + 2 * i];
            const pollfd& s = fds[2 + 2 * i];
            bool aberto = true;
            if (c.revents & (POLLIN | POLLHUP | POLLERR))
                aberto = Copiar(pares[i].cliente, pares[i].servidor);
            if (aberto && (s.revents & (POLLIN | POLLHUP | POLLERR)))
                aberto = Copiar(pares[i].servidor, pares[i].cliente);
            if (aberto) {
                seguem.push_back(pares[i]);
            } else {
                close(pares[i].cliente);
                close(pares[i].servidor);
            }
        }
        pares.swap(seguem);
        if (fds[0].revents & POLLIN) {
            const int cliente = accept(escuta, nullptr, nullptr);
            if (cliente < 0)
                continue;
            const int servidor = Conectar(argv[1], argv[2]);
            if (servidor < 0) {
                close(cliente);
                continue;
            }
            pares.push_back({cliente, servidor});
        }
    }
}
