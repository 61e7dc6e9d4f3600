#ifndef MORVEK_DEVNET_PICTURES_H
#define MORVEK_DEVNET_PICTURES_H

#include <QByteArray>

namespace Pictures {

// The PNG of one demo NFT: its number on a pattern of its own. The shape goes round landscape,
// portrait and square with the id, so a wallet that squares pictures has each case to show.
// The same id always gives the same bytes within one build.
QByteArray nftPicture(int id);

}   // namespace Pictures

#endif
