#pragma once
// The procedure manager: the one unnamed machine over IProcedureManager whose states are the procedures.

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/Type.h"
#include "framework/fsm/detail/FsmChecks.h"
#include "framework/procedure/ProcedureBase.h"

namespace VovavAzurav {

class IFsmManager;

class IProcedureManager {
    ENGINE_INTERFACE(IProcedureManager)
public:
    virtual ~IProcedureManager() = default;

    // Every query and start below raises "You must initialize procedure first." before Initialize.
    // The current procedure (owned by the machine); null while none is entered.
    virtual ProcedureBase* CurrentProcedure() const = 0;
    // Seconds of game time in the current procedure.
    virtual float CurrentProcedureTime() const = 0;

    // Keeps `fsmManager` (borrowed; null raises "FSM manager is invalid.") and creates the procedure machine
    // through it, owning `procedures`: every OnInit runs here, in order. Raises the CreateFsm errors.
    virtual void Initialize(IFsmManager* fsmManager, std::vector<std::unique_ptr<ProcedureBase>> procedures) = 0;

    // Enters the procedure of exactly class P (or of that class); raises as Fsm::Start does.
    template <class P> void StartProcedure() { StartProcedure(&ProcedureType<P>()); }
    virtual void StartProcedure(const engine::Type* procedureType) = 0;
    // True when a procedure of exactly that class is filed.
    template <class P> bool HasProcedure() const { return HasProcedure(&ProcedureType<P>()); }
    virtual bool HasProcedure(const engine::Type* procedureType) const = 0;
    // The procedure of exactly that class (owned by the machine); null when absent.
    template <class P> P* GetProcedure() const { return static_cast<P*>(GetProcedure(&ProcedureType<P>())); }
    virtual ProcedureBase* GetProcedure(const engine::Type* procedureType) const = 0;

private:
    template <class P> static const engine::Type& ProcedureType() {
        static_assert(std::is_base_of_v<ProcedureBase, P>, "P must be a procedure");
        return detail::FsmExactType<P>("State type '{0}' is invalid.");
    }
};

} // namespace VovavAzurav
