/*
 * Builds the loading animation from the program's resources; the caller starts it and `parent`
 * deletes it.
 */
#include "app/loadingmovie.h"

#include <QMovie>

QMovie *newLoadingMovie(QObject *parent)
{
    auto *movie = new QMovie(QStringLiteral(":/resources/images/loading.gif"), QByteArray(), parent);
    movie->setScaledSize(QSize(80, 80));
    movie->setCacheMode(QMovie::CacheAll);
    return movie;
}
