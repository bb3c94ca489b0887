// Host names of the service's servers, chosen when the program is built
// (TAVELLO_FILE_HOST and TAVELLO_WEB_HOST); the defaults lie under the
// reserved ".example" domain, so a default build reaches no real server.
// See docs/decisions/0033-service-hosts-under-example.md.
#ifndef TAVELLO_APP_SERVICE_HOSTS_H
#define TAVELLO_APP_SERVICE_HOSTS_H

#include <QString>

// The file server: update description, player installers, stick software.
QString ServiceFileHost();

// The web server: the service's web pages; the connectivity check resolves it.
QString ServiceWebHost();

// The web pages that the help texts link to, over https: the home page and
// the customer-account page ("/meinkonto").
QString ServiceHomePageUrl();
QString ServiceAccountPageUrl();

#endif
