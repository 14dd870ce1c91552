#pragma once

// The medal rules. The game's own manager answers the few questions its medals need differently.
class MedalsBaseManager
{
public:
    virtual ~MedalsBaseManager() = default;
};

// The game's medals manager, made at start-up and kept in the registry for the whole run.
class MedalsManager : public MedalsBaseManager
{
public:
    // The shop items bought so far, for the medal that counts them.
    int GetAllBoughtItemsCount() const { return 0; }
};
