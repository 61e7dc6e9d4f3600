/*
 * Holds one flag for the whole process that decides whether shown() returns a figure or the mask;
 * setHidden() announces a change of it, and choose() saves it as well.
 */
#include "app/amountmask.h"

#include "service/servicesettings.h"

AmountMask *AmountMask::instance()
{
    static AmountMask mask;
    return &mask;
}

bool AmountMask::hidden()
{
    return instance()->m_hidden;
}

void AmountMask::setHidden(bool hide)
{
    AmountMask *mask = instance();
    // Setting the same value again emits nothing.
    if (mask->m_hidden == hide)
        return;
    mask->m_hidden = hide;
    emit mask->changed(hide);
}

void AmountMask::choose(bool hide)
{
    setHidden(hide);
    ServiceSettings::saveHideAmounts(hide);
}

QString AmountMask::shown(const QString &figure)
{
    return hidden() ? mask() : figure;
}

QString AmountMask::mask()
{
    // The same for each figure, so its length does not hint at the amount.
    return QStringLiteral("•••");
}
