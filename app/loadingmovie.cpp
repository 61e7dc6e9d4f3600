/*
 * Builds the loading animation from an embedded GIF, scaled and cached, owned by the given parent.
 */
#include "app/loadingmovie.h"

#include "app/guiconstants.h"

#include <QMovie>

QMovie *newLoadingMovie(QObject *parent)
{
    auto *movie = new QMovie(QStringLiteral(":/resources/images/loading.gif"), QByteArray(), parent);
    movie->setScaledSize(GuiConstants::loadingSize);
    movie->setCacheMode(QMovie::CacheAll);
    return movie;
}
