-- ResourceDemo: the scripts' side of asset loading and object pooling.
--
-- It loads a sprite and a UI template through LuaResource (demo/Content holds both), makes a pool of the
-- template's instance with PoolManager, takes clones, gives them back, and then destroys the instance and
-- clears the pool, so that every spawn the template took from the Asset Pool is given back. Without a
-- resource module (the game scene started on its own) or without the demo content it only logs that it
-- skipped.
--
-- Wiring from Init.lua: add "ResourceDemo" to the list of demo modules; its Start runs from _G.Start.

local ResourceDemo = {}

ResourceDemo.IconPath = "UI/Demo/demo_icon.png" -- atlas "demo_icon", sprite "demo_icon"
ResourceDemo.PanelPath = "UI/Prefabs/DemoPanel" -- Assets/Art/UI/Prefabs/DemoPanel.prefab
ResourceDemo.PoolName = "DemoPanel"
ResourceDemo.PoolSize = 2 -- clones made when the pool is created
ResourceDemo.Takes = 3 -- clones taken at once: one more than the pool holds, so it grows

ResourceDemo.state = "idle" -- then "skipped", "loading" or "done"
ResourceDemo.sprite = nil
ResourceDemo.taken = 0
ResourceDemo.returned = 0

local function log(text)
    Debug.Log("ResourceDemo: " .. text)
end

local function poolPanels(panel)
    local pool = PoolManager.Instance
    if not pool:InitPool(ResourceDemo.PoolName, panel, ResourceDemo.PoolSize, PoolInflationType.DOUBLE, false) then
        log("the pool could not be made")
        return
    end
    local clones = {}
    for i = 1, ResourceDemo.Takes do
        clones[i] = pool:GetObjectFromPool(ResourceDemo.PoolName, true, 0)
        if clones[i] ~= nil then ResourceDemo.taken = ResourceDemo.taken + 1 end
    end
    log("took " .. ResourceDemo.taken .. " clones of " .. panel.name)
    for i = 1, #clones do
        if pool:Collect(clones[i]) then ResourceDemo.returned = ResourceDemo.returned + 1 end
    end
    log("returned " .. ResourceDemo.returned .. " clones")
end

-- Called with the template's instance (nil when the load gave nothing).
function ResourceDemo.OnPanel(panel)
    if panel == nil then
        log("the panel did not load")
    else
        poolPanels(panel)
        -- The instance holds the template's spawn; destroying it gives that back. The pooled clones hold none.
        NativeExtensions.Destroy(panel)
        PoolManager.Instance:ClearPool(ResourceDemo.PoolName)
        log("panel and pool cleared")
    end
    ResourceDemo.state = "done"
end

function ResourceDemo.Start()
    local loader = LuaResource.Instance
    -- The synchronous sprite load tells at once whether the resource module and the demo content are there.
    local ok, err = pcall(function()
        loader:LoadSprite(ResourceDemo.IconPath, function(sprite) ResourceDemo.sprite = sprite end)
    end)
    if not ok then
        log("skipped (" .. tostring(err) .. ")")
        ResourceDemo.state = "skipped"
        return false
    end
    if ResourceDemo.sprite == nil then
        log("the atlas has no sprite for " .. ResourceDemo.IconPath)
    else
        log("sprite " .. ResourceDemo.sprite.name .. " " .. ResourceDemo.sprite.width .. "x" ..
            ResourceDemo.sprite.height)
    end
    ResourceDemo.state = "loading"
    loader:LoadUIObjectAsync(ResourceDemo.PanelPath, ResourceDemo.OnPanel)
    return true
end

return ResourceDemo
