/* The reference of the start-up benchmark in browser mode: the least a loopback server of a
 * page with a text area can be. Binds 127.0.0.1 on the port given, prints its address as its
 * first line (as `orveli --serve` does) and answers every request with the page given, one
 * connection at a time, until it is stopped. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int main(int argc, char **argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: bare-serve PORT PAGE.html\n");
    return 2;
  }
  FILE *file = fopen(argv[2], "rb");
  if (!file) return 2;
  static char page[65536];
  size_t size = fread(page, 1, sizeof page, file);
  fclose(file);
  int server = socket(AF_INET, SOCK_STREAM, 0);
  int on = 1;
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  struct sockaddr_in address = {.sin_family = AF_INET, .sin_port = htons((unsigned short)atoi(argv[1]))};
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(server, (struct sockaddr *)&address, sizeof address) != 0 || listen(server, 16) != 0) {
    perror("bare-serve");
    return 1;
  }
  printf("http://127.0.0.1:%s/\n", argv[1]);
  fflush(stdout);
  char header[512];
  int header_size = snprintf(header, sizeof header,
                             "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: %zu\r\n"
                             "Cache-Control: no-store\r\nConnection: close\r\n\r\n",
                             size);
  for (;;) {
    int client = accept(server, NULL, NULL);
    if (client < 0) continue;
    char request[8192];
    ssize_t got = recv(client, request, sizeof request, 0);
    (void)got;
    send(client, header, (size_t)header_size, MSG_NOSIGNAL);
    send(client, page, size, MSG_NOSIGNAL);
    close(client);
  }
}
