#pragma once

#include <QString>
#include <QUrl>

// What the browser window makes of an address typed or handed to it: only
// web pages (http, https) and local files are shown; an address without a
// scheme is a web address, a path of an existing file is that file.
struct BrowserAddress
{
    QUrl url;        // empty when refused; about:blank for a blank address
    QString refusal; // why the address is not shown, empty when it is
    bool local = false;

    static BrowserAddress resolve(const QString& text);
    // The address completed to a valid web address ("example.com" to
    // "http://example.com/"), as the entry's Ctrl+Enter shows it.
    static QString FormValidURL(const QString& text);
};
